[playlist]
File1=a.mp3
Title1=A
Length1=-1
File2=b.mp3
NumberOfEntries=2
Version=2
