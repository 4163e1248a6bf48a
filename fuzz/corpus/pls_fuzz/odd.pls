[Playlist]
numberofentries=5
FILE3 = " c "
file1=a
File01=x
[playlist]
File2=b
